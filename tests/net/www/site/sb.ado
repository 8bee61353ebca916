program sb
end
