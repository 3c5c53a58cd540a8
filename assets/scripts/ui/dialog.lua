-- Dialogs the core opens and waits for. In a window a yes/no panel asks the player, and under --autoplay
-- (headless too) the panel waits for the pilot's tap; headless without the pilot every dialog answers at
-- once by this policy: questions yes, purchases no (nothing is bought without a person), notices are
-- acknowledged, the pause menu resumes.
local dialog = {}

dialog.policy = { question = true, purchase = false, notice = true, pause = true }

function dialog.answersAtOnce()
  local options = g_AppOptions or {}
  return options.headless ~= false and not options.autoplay
end

-- kind: 'question', 'purchase', 'pause', 'revival' or 'notice' (one button). onAnswer(answer) runs once.
function dialog.open(text, kind, onAnswer)
  if dialog.answersAtOnce() then
    onAnswer(dialog.policy[kind] ~= false)
    return
  end
  require('ui.panel').open(text, kind ~= 'notice', onAnswer, kind)
end

-- The core's pending dialog gets the answer.
function dialog.answerCore(answer) CppToLua:notifyFeedback(nil, answer, 0) end

function dialog.ask(text, kind) dialog.open(text, kind, dialog.answerCore) end

return dialog
