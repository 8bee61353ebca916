program b1
end
