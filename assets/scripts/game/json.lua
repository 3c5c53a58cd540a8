-- Just enough JSON for the player-info file and the fight record: flat objects of numbers, booleans and
-- strings. Keys come out sorted so the same record always prints the same line.
local json = {}

local function quote(s)
  return '"' .. tostring(s):gsub('[%c"\\]', function(c)
    if c == '"' then return '\\"' elseif c == '\\' then return '\\\\' end
    return string.format('\\u%04x', c:byte())
  end) .. '"'
end

local function number(v)
  if v == math.floor(v) and v > -2^53 and v < 2^53 then return string.format('%d', v) end
  return string.format('%.17g', v)
end

function json.encode(t)
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = tostring(k) end
  table.sort(keys)
  local parts = {}
  for _, k in ipairs(keys) do
    local v = t[k]
    if v == nil then v = t[tonumber(k)] end
    local text
    if type(v) == 'number' then text = number(v)
    elseif type(v) == 'boolean' then text = tostring(v)
    elseif type(v) == 'string' then text = quote(v)
    end
    if text then parts[#parts + 1] = quote(k) .. ':' .. text end
  end
  return '{' .. table.concat(parts, ',') .. '}'
end

-- Numbers and booleans of a flat object; anything else in the text is skipped.
function json.decode(text)
  local t = {}
  for k, v in (text or ''):gmatch('"([^"]+)"%s*:%s*([%w%.%+%-]+)') do
    if v == 'true' then t[k] = true
    elseif v == 'false' then t[k] = false
    else t[k] = tonumber(v) end
  end
  return t
end

return json
