# The ado-files that write graph files of sleep opcodes and read back a replayed list's sleeps,
# shared with the dorir-wx test graphics/asis.
file(COPY ${dir}/../../scripts/graphics/asis.files/ DESTINATION ${WORKDIR})
