program hello
display "hello"
end
