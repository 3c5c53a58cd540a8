-- The yes/no panel a person (or the autoplay pilot) answers. It covers the running scene until a button is
-- pressed. The panel is named "dialog.KIND" and its buttons "dialog.yes", "dialog.no" or "dialog.ok", so the
-- pilot can tell what it asks and tap its answer as a player would.
local widgets = require 'ui.widgets'

local panel = {}

function panel.open(text, withNo, onAnswer, kind)
  local scene = eng.Director:getRunningScene()
  if not scene then return onAnswer(false) end
  local w, h = eng.Director:getVisibleSize()
  local layer = eng.Layer:create()
  layer:setName('dialog.' .. (kind or 'question'))
  widgets.blocker(layer)
  widgets.rect(layer, 0, 0, w, h, widgets.colours.shade)
  widgets.rect(layer, 40, h / 2 - 120, w - 40, h / 2 + 120, widgets.colours.panel)
  widgets.label(layer, text, w / 2, h / 2 + 50, 24, { 30, 30, 30 })
  local answered = false
  local function answer(yes)
    if answered then return end
    answered = true
    layer:removeFromParent()
    onAnswer(yes)
  end
  if withNo then
    widgets.button(layer, 'Yes', w / 2 - 90, h / 2 - 60, 140, 56, function() answer(true) end):setName('dialog.yes')
    widgets.button(layer, 'No', w / 2 + 90, h / 2 - 60, 140, 56, function() answer(false) end, widgets.colours.locked)
      :setName('dialog.no')
  else
    widgets.button(layer, 'OK', w / 2, h / 2 - 60, 140, 56, function() answer(true) end):setName('dialog.ok')
  end
  scene:addChild(layer, 2000)
end

return panel
