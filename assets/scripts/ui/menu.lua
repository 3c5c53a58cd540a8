-- The main menu: the stages, endless mode and the pre-fight scene.
local menu = {}

function menu.show(page)
  if not (eng and eng.Director and eng.Director.getRunningScene) then
    print('menu: the engine bindings for scripts are missing; no menu shown')
    return
  end
end

return menu
