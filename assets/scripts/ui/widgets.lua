-- Small pieces the menus are made of, built from engine nodes.
local widgets = {}

widgets.colours = {
  sky = { 0.09, 0.13, 0.27, 1 }, panel = { 0.95, 0.93, 0.86, 1 }, button = { 0.84, 0.42, 0.18, 1 },
  locked = { 0.45, 0.45, 0.5, 1 }, shade = { 0, 0, 0, 0.6 },
}

function widgets.rect(parent, x0, y0, x1, y1, colour, z)
  local d = eng.DrawNode:create()
  d:drawSolidRect(x0, y0, x1, y1, unpack(colour))
  parent:addChild(d, z or 0)
  return d
end

function widgets.label(parent, text, x, y, size, rgb, z)
  local l = eng.Label:create(text, 'Arial', size or 24)
  l:setPosition(x, y)
  if rgb then l:setColor(rgb[1], rgb[2], rgb[3]) end
  parent:addChild(l, z or 1)
  return l
end

-- A text button of w x h centred on (x, y); onTap runs when a touch ends on it.
function widgets.button(parent, text, x, y, w, h, onTap, colour)
  local b = eng.Widget:create()
  b:setContentSize(w, h)
  b:setAnchorPoint(0.5, 0.5)
  b:setPosition(x, y)
  b:setTouchEnabled(true)
  widgets.rect(b, 0, 0, w, h, colour or widgets.colours.button)
  widgets.label(b, text, w / 2, h / 2, 24, { 255, 255, 255 })
  b:addTouchEventListener(function(_, kind)
    if kind == 2 and onTap then onTap() end
  end)
  parent:addChild(b, 2)
  return b
end

-- A full-screen widget that takes every touch, so nothing behind a dialog can be pressed.
function widgets.blocker(parent)
  local w, h = eng.Director:getVisibleSize()
  local b = eng.Widget:create()
  b:setContentSize(w, h)
  b:setTouchEnabled(true)
  parent:addChild(b, 0)
  return b
end

return widgets
