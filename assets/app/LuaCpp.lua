-- Every global the core calls. The state lives in modules (require keeps one copy), so running this file
-- again redefines the functions and keeps the player's data.
local player = require 'game.player'
local achievements = require 'game.achievements'
local dialog = require 'ui.dialog'
local json = require 'game.json'

local function options() return g_AppOptions or {} end
-- Revival offers answered headless in the running fight.
local revivals = 0

-- Reports and questions -----------------------------------------------------------------------------

function statisticsAchieve(kind, value, count) achievements.report(kind, value, count) end

function getItemCount(itemId) return player.getItem(itemId) end
function setItemCount(itemId, count) player.setItem(itemId, count) end

-- Pays from the gold; 1 when paid, 0 when the player holds too little.
function consumeGold(amount) return player.pay(amount) and 1 or 0 end

-- kind 1: a tap on a dragon; kind 2: an endless fight (every third one offers the dragon guide).
function addCount(kind)
  if kind == 1 then
    player.set('m_nClickDragon', player.get('m_nClickDragon') + 1)
    return false
  end
  local n = player.get('m_nWaveCount') + 1
  player.set('m_nWaveCount', n)
  return n % 3 == 0
end
function getWaveCount() return player.get('m_nWaveCount') end

-- How generous a stage's gold is: early stages give more per coin.
function getStageGoldDes(stage)
  if stage <= 3 then return 4 elseif stage <= 6 then return 8 end
  return 12
end

-- The sample scripts have no tutorial: every step counts as done.
function getGuildStep() return 10000 end
function hasGuildLayer() return false end
function isGuideCanBeShown(guideId) return false end
function showGuildLayer(node, guideId, values) return 0 end
function finishGuideLayer(node, guideId) end

function getStageOpen(stage) return stage <= player.get('m_nStageOpen') and 1 or 0 end
function getOperator() return false end
function getAchieveComplet() return achievements.finishedCount() end
function getFinishAchieveCount() return achievements.unclaimed() end
function getAchieveFinish(achievementId) return achievements.isFinished(achievementId) end

-- The banner's queue: the core reads "g_ShowAchieveDtable" after the first call and clears it with the
-- second.
function getShowAchieveDtable()
  g_ShowAchieveDtable = {}
  for i, id in ipairs(achievements.bannerIds()) do g_ShowAchieveDtable[i] = id end
end
function resetShowAchieveDtable() achievements.clearBanner() end

local TEXTS = {
  -- The hangar's descriptions: dragons 101-105, then wing-men 301-305.
  [1024] = 'Ember: a steady stream of fire.', [1025] = 'Glacier: frost that slows.',
  [1026] = 'Venom: poison that lingers.', [1027] = 'Tempest: lightning that chains.',
  [1028] = 'Aurum: the golden storm.',
  [1029] = 'Sparrow: quick darts.', [1030] = 'Kestrel: twin lances.', [1031] = 'Falcon: a diving volley.',
  [1032] = 'Harrier: homing talons.', [1033] = 'Condor: the heavy guns.',
  [1035] = 'The dragon joins you!', [1036] = 'The wing-man joins you!', [1037] = 'Not unlocked.',
  [1038] = 'Already at the highest level.', [1039] = 'Unlock it with gold?',
  [1045] = 'Earned! Collect it first.',
}
function getText(textId) g_Text = TEXTS[textId] or '' end

-- Screens the core asks for -------------------------------------------------------------------------

function enterMainLayer() require('ui.menu').show() end
function enterCustomPassScene() require('ui.menu').show('stages') end
function enterRechargeScene() dialog.open('The shop is closed in this build.', 'notice', function() end) end

-- The fight record: one JSON line on standard output, then back to the menu (or the end of the program
-- when it was started for one stage, straight into its fight or through the hangar).
function EnterFightReult(record)
  revivals = 0
  io.stdout:write(json.encode(record), '\n')
  io.stdout:flush()
  if record.result == 1 and type(record.stage) == 'number' and record.stage < 100 then
    player.set('m_nStageOpen', math.max(player.get('m_nStageOpen'), record.stage + 1))
  end
  if options().stage or options().prefight then
    Shell:quit()
  else
    require('ui.menu').show()
  end
end

-- In-fight menus: the pause menu resumes; the revival offer (stage 0) asks in a window (and the autoplay
-- pilot) and, headless without it, revives the craft once a fight and declines the next offer; a shop offer
-- during the fight buys nothing headless.
function createFightUILayer(layer, stage, node)
  if stage == 0 then
    local function answer(yes)
      CppToLua:onBtnBuyLife(yes and 1 or 0)
      CppToLua:continueFight(layer, yes and 1 or 0)
    end
    if dialog.answersAtOnce() then
      revivals = revivals + 1
      answer(revivals == 1)
    else
      dialog.open(node and 'Fly again, on a new dragon?' or 'Fly again?', 'revival', answer)
    end
  else
    dialog.open('Paused. Resume?', 'pause', function(yes)
      CppToLua:continueFight(layer, yes and -1 or 0)
    end)
  end
end

function quickBuyItem(layer, itemId)
  dialog.open('Buy more for 100 gold?', 'purchase', function(yes)
    if yes and player.pay(100) then
      player.setItem(itemId == 5 and 1 or 0, player.getItem(itemId == 5 and 1 or 0) + 1)
      CppToLua:refreshItemCount()
    end
    CppToLua:continueFight(layer, -1)
  end)
end

-- Dialogs that answer through CppToLua:notifyFeedback ------------------------------------------------

function showBuyDragonGuide(flagA, flagB) dialog.ask('A new dragon awaits in the hangar. Look?', 'question') end
function showConsumeTip() dialog.ask('Shields are running low. Go on?', 'question') end
function createAchieveLayer()
  dialog.open(achievements.unclaimed() .. ' achievement reward(s) waiting. Claim?', 'question', function(yes)
    if yes then
      for _, a in ipairs(achievements.list) do achievements.claim(a.id) end
    end
    dialog.answerCore(yes)
  end)
end
function completeAchieve(achievementId)
  dialog.open('Claim this achievement?', 'question', function(yes)
    dialog.answerCore(yes and achievements.claim(achievementId))
  end)
end
function showShopDialog(scene) dialog.ask('Open the shop?', 'purchase') end
-- kind 1: a question, 2: a notice.
function showDialog(scene, text, kind) dialog.ask(text, kind == 2 and 'notice' or 'question') end
-- 1, 2: the gift packs; 3: gold; a character id: that character for 500 gold.
function buyShopItem(scene, itemId)
  local text = itemId == 3 and 'Buy 1000 gold?' or itemId < 100 and 'Buy the gift pack?' or 'Unlock it for 500 gold?'
  dialog.open(text, 'purchase', function(yes)
    local bought = yes and (itemId >= 100 and player.pay(500) or itemId < 100)
    if bought and itemId == 3 then player.setItem(4, player.getItem(4) + 1000) end
    if bought and itemId == 1 then player.set('rich_gift_pack', 1) end
    dialog.answerCore(bought)
  end)
end
