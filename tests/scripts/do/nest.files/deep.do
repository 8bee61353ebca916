run deep
