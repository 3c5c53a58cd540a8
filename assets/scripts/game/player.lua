-- What the scripts keep about the player: the consumables, the gold, the stages opened, the endless-mode
-- count and the achievement statistics. Everything is saved to "PlayerUserInfo.json" in the writable folder
-- (encrypted with the device key) after every change; the core reads "m_nGold" and "rich_gift_pack" there.
local json = require 'game.json'

local player = {}

-- Item ids the core asks for: 0 tricks, 1 shields, 2 extra lives, 4 gold, 5 endless rank item,
-- 101 automatic shield switch. Gold is kept under the key the core reads.
local ITEM_KEYS = { [0] = 'm_nTrick', [1] = 'm_nShield', [2] = 'm_nLife', [4] = 'm_nGold', [5] = 'm_nRankItem',
                    [101] = 'm_nAutoShield' }

local DEFAULTS = {
  m_nGold = 1000, m_nTrick = 3, m_nShield = 3, m_nLife = 1, m_nRankItem = 0, m_nAutoShield = 0,
  rich_gift_pack = 0, m_nStageOpen = 1, m_nWaveCount = 0, m_nClickDragon = 0,
}

local FILE = 'PlayerUserInfo.json'

local data

local function load()
  if data then return data end
  local path = eng.FileUtils:getWritablePath() .. FILE
  local text = eng.FileUtils:getDecryptedString(path)
  -- A file that does not read (damaged, or sealed on another device) is kept aside, never overwritten.
  if text:match('^%s*{') == nil and eng.FileUtils:isFileExist(path) then
    eng.FileUtils:keepAside(FILE)
    text = ''
  end
  data = json.decode(text)
  for k, v in pairs(DEFAULTS) do
    if type(data[k]) ~= 'number' then data[k] = v end
  end
  -- The core reads the gold from the file: a new player's starting gold is written at once.
  if text == nil or text == '' then player.save() end
  return data
end

-- Sealed with the device key, as the core's reader expects.
function player.save()
  eng.FileUtils:writeEncryptedString(FILE, json.encode(load()))
end

function player.get(key) return load()[key] or 0 end

function player.set(key, value)
  load()[key] = value
  player.save()
end

function player.itemKey(itemId) return ITEM_KEYS[itemId] or ('m_nItem' .. tostring(itemId)) end
function player.getItem(itemId) return player.get(player.itemKey(itemId)) end
function player.setItem(itemId, count) player.set(player.itemKey(itemId), count) end

-- Pays amount of gold when the player holds it; true when paid.
function player.pay(amount)
  local gold = player.get('m_nGold')
  if amount > gold then return false end
  player.set('m_nGold', gold - amount)
  return true
end

-- Statistics reported by the core, per kind; kept for this run only.
player.statistics = {}

return player
