* A matrix of 16 million elements listed: the widths are measured first, polling Break.
vuro
J(4000, 4000, 1.5)
end
