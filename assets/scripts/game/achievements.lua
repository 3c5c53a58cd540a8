-- A few achievements counted from the statistics the core reports. An achievement that completes is queued
-- for the core's banner ("g_ShowAchieveDtable") and stays finished until its reward is claimed.
local player = require 'game.player'

local achievements = {}

-- id: the row of the achievement table; kind: the statistics kind counted; count: how many to finish.
achievements.list = {
  { id = 1, kind = 33, count = 1 },  -- a dragon unlocked
  { id = 2, kind = 15, count = 1 },  -- a wing-man unlocked
  { id = 3, kind = 5, count = 1 },   -- a stage won without losing a life
  { id = 4, kind = 29, count = 3 },  -- three upgrades
  { id = 5, kind = 35, count = 5 },  -- every enemy of a stage shot down, five times
}

local banner = {}

local function key(id, what) return 'm_nAchieve' .. id .. what end

function achievements.report(kind, value, count)
  local s = player.statistics
  s[kind] = (s[kind] or 0) + (count or 1)
  for _, a in ipairs(achievements.list) do
    if a.kind == kind and s[kind] >= a.count and player.get(key(a.id, 'Done')) == 0 then
      player.set(key(a.id, 'Done'), 1)
      banner[#banner + 1] = a.id
    end
  end
end

function achievements.isFinished(id) return player.get(key(id, 'Done')) ~= 0 end

-- Finished and not yet claimed.
function achievements.unclaimed()
  local n = 0
  for _, a in ipairs(achievements.list) do
    if achievements.isFinished(a.id) and player.get(key(a.id, 'Claimed')) == 0 then n = n + 1 end
  end
  return n
end

function achievements.finishedCount()
  local n = 0
  for _, a in ipairs(achievements.list) do
    if achievements.isFinished(a.id) then n = n + 1 end
  end
  return n
end

-- Claims the reward (100 gold) of a finished achievement; true when claimed now.
function achievements.claim(id)
  if not achievements.isFinished(id) or player.get(key(id, 'Claimed')) ~= 0 then return false end
  player.set(key(id, 'Claimed'), 1)
  player.setItem(4, player.getItem(4) + 100)
  return true
end

function achievements.bannerIds() return banner end
function achievements.clearBanner() banner = {} end

return achievements
