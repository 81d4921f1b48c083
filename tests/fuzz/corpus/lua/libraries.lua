local t = {}
for w in ("a b c"):gmatch("%a+") do t[#t + 1] = w end
table.sort(t, function(a, b) return a > b end)
return #t + tonumber(("n=5"):match("n=(%d+)"))
