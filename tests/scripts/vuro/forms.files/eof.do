vuro
c = 7
