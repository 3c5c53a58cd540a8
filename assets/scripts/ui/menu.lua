-- The main menu: the stages opened so far, endless mode, the hangar (the pre-fight scene) and, in the
-- program, its settings.
local widgets = require 'ui.widgets'
local player = require 'game.player'

local menu = {}

menu.STAGES = 5
menu.ENDLESS = 100

function menu.build()
  local scene = eng.Scene:create()
  local w, h = eng.Director:getVisibleSize()
  widgets.rect(scene, 0, 0, w, h, widgets.colours.sky, -1)
  widgets.label(scene, 'SKYJOUST', w / 2, h - 130, 56, { 255, 214, 120 })
  widgets.label(scene, 'Gold ' .. player.getItem(4), w / 2, h - 190, 22, { 220, 220, 230 })

  local opened = player.get('m_nStageOpen')
  local top = h - 280
  for stage = 1, menu.STAGES do
    local open = stage <= opened
    local y = top - (stage - 1) * 72
    widgets.button(scene, open and ('Stage ' .. stage) or ('Stage ' .. stage .. ' (locked)'), w / 2, y, 300, 56,
      open and function() CppToLua:enterFightLayer(stage) end or nil,
      open and widgets.colours.button or widgets.colours.locked)
  end
  local y = top - menu.STAGES * 72 - 20
  widgets.button(scene, 'Endless', w / 2 - 80, y, 150, 56, function() CppToLua:enterFightLayer(menu.ENDLESS) end)
  widgets.button(scene, 'Hangar', w / 2 + 80, y, 150, 56, function()
    CppToLua:enterPreFightScene(math.min(opened, menu.STAGES))
  end)
  local settings = require 'ui.settings'
  if settings.available() then
    widgets.button(scene, 'Settings', w / 2, y - 72, 310, 48, settings.open, widgets.colours.locked)
  end
  return scene
end

function menu.show()
  if not (eng and eng.Label and eng.Widget and eng.DrawNode) then
    print('menu: the engine bindings for menus are missing; no menu shown')
    return
  end
  eng.Director:replaceScene(menu.build())
end

return menu
