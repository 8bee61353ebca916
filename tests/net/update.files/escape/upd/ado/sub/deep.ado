program deep
end
