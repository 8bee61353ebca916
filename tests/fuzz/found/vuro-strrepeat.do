* Found by the fuzz driver: a string of 666 million bytes made by repetition and listed. The
* repetition copies what it has filled already (a few dozen copies, not one per repetition),
* and the listing's scans of the bytes poll Break.
vuro
333333333 * "ab"
end
