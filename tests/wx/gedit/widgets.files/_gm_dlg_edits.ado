* Stands in for the editor programs' entry point of the contextual toolbar's edits.
program _gm_dlg_edits
    display `"got: _gm_dlg_edits`0'"'
end
