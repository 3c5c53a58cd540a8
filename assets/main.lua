-- The main script: the host runs it once the launch is done ("require 'main'"). g_AppOptions holds the
-- program's options (headless, stage, prefight, autoplay, seed, frames).
local options = g_AppOptions or {}

if options.stage then
  CppToLua:enterFightLayer(options.stage)
elseif options.prefight then
  CppToLua:enterPreFightScene(options.prefight)
else
  require('ui.menu').show()
end
