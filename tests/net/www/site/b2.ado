program b2
end
