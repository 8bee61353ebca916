program old
end
