# bumvga/version.h, made from the project's version into the build tree,
# where the library and the programs built with it find it as
# "bumvga/version.h"; it is installed beside the other headers.
set(BUM_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(BUM_VERSION_HEADER ${BUM_GENERATED_DIR}/bumvga/version.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${BUM_VERSION_HEADER} @ONLY)
