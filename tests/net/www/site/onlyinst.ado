program onlyinst
end
