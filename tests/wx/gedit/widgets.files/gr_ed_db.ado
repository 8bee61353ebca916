* Stands in for the editor's object dialogs.
program gr_ed_db
    display `"got: gr_ed_db `0'"'
end
