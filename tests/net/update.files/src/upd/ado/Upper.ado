program Upper
end
