local t = {} for i = 1, 200000 do t[i] = i end
local function f(...) for i = 1, 1e9 do local n = select('#', ...) end end
f(table.unpack(t))
