program lp
end
