-- Dialogs the core opens and waits for. In a window a yes/no panel asks the player; headless every dialog
-- answers at once by this policy: questions yes, purchases no (nothing is bought without a person),
-- notices are acknowledged.
local dialog = {}

dialog.policy = { question = true, purchase = false, notice = true }

function dialog.isHeadless() return not g_AppOptions or g_AppOptions.headless ~= false end

-- kind: 'question', 'purchase' or 'notice' (one button). onAnswer(answer) runs once.
function dialog.open(text, kind, onAnswer)
  if dialog.isHeadless() then
    onAnswer(dialog.policy[kind] ~= false)
    return
  end
  require('ui.panel').open(text, kind ~= 'notice', onAnswer)
end

-- The core's pending dialog gets the answer.
function dialog.answerCore(answer) CppToLua:notifyFeedback(nil, answer, 0) end

function dialog.ask(text, kind) dialog.open(text, kind, dialog.answerCore) end

return dialog
