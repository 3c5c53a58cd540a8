-- The settings panel of the main menu: the music and effect volumes in steps of 10, heard and kept at once
-- (the program writes them to settings.json), and the keys of each control, as the settings file names them.
local widgets = require 'ui.widgets'

local settings = {}

settings.STEP = 10
settings.CONTROLS = {
  { 'Move up', 'up' }, { 'Move down', 'down' }, { 'Move left', 'left' }, { 'Move right', 'right' },
  { 'Focus (slow)', 'focus' }, { 'Skill', 'skill' }, { 'Shield', 'shield' }, { 'Clear', 'trick' },
  { 'Pause', 'pause' }, { 'Full screen', 'full_screen' },
}

-- True when the program offers its settings to the scripts.
function settings.available() return Settings ~= nil end

local function volumeRow(layer, name, y, get, set)
  local w = eng.Director:getVisibleSize()
  widgets.label(layer, name, 110, y, 24, { 30, 30, 30 })
  local value = widgets.label(layer, tostring(get()), w / 2 + 50, y, 24, { 30, 30, 30 })
  local function change(by)
    set(math.max(0, math.min(100, get() + by)))
    value:setString(tostring(get()))
  end
  widgets.button(layer, '-', w / 2 - 30, y, 56, 44, function() change(-settings.STEP) end)
  widgets.button(layer, '+', w / 2 + 130, y, 56, 44, function() change(settings.STEP) end)
end

function settings.open()
  local scene = eng.Director:getRunningScene()
  if not scene or not settings.available() then return end
  local w, h = eng.Director:getVisibleSize()
  local layer = eng.Layer:create()
  widgets.blocker(layer)
  widgets.rect(layer, 0, 0, w, h, widgets.colours.shade)
  widgets.rect(layer, 30, 40, w - 30, h - 40, widgets.colours.panel)
  widgets.label(layer, 'Settings', w / 2, h - 90, 36, { 30, 30, 30 })
  volumeRow(layer, 'Music', h - 160, function() return Settings:getMusicVolume() end,
    function(v) Settings:setMusicVolume(v) end)
  volumeRow(layer, 'Effects', h - 220, function() return Settings:getEffectVolume() end,
    function(v) Settings:setEffectVolume(v) end)
  local y = h - 290
  for _, control in ipairs(settings.CONTROLS) do
    local keys = Settings:getKeyNames(control[2])
    widgets.label(layer, control[1] .. ':  ' .. (keys ~= '' and keys or '(none)'), w / 2, y, 20, { 60, 60, 60 })
    y = y - 34
  end
  widgets.label(layer, 'Keys are changed in settings.json', w / 2, y - 6, 16, { 110, 110, 110 })
  widgets.button(layer, 'Back', w / 2, 90, 160, 52, function() layer:removeFromParent() end)
  scene:addChild(layer, 2000)
end

return settings
