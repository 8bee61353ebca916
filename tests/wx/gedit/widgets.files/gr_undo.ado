* Stands in for the editor's undo.
program gr_undo
    display "got: gr_undo `0'"
end
