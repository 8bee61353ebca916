# The test plug-ins built from tests/plugins/probe.c, copied where the do-file loads them.
foreach(p probe probe15 probe00)
  file(COPY ${PLUGINDIR}/${p}.plugin DESTINATION ${WORKDIR})
endforeach()
