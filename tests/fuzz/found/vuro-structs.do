* Ten million instances of a structure made at once: the loop polls Break.
vuro
struct pt {
    real scalar x
}
p = pt(1, 10000000)
end
