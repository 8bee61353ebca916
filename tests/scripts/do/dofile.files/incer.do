include inc
