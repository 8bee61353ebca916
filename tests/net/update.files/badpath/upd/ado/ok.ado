program ok
end
