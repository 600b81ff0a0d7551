# bumvga/machine_inline.h, made beside bumvga/version.h, brings in the inline
# part of platform/pc.h of the machine BUM_MACHINE (standin or dos) names. In
# the tree it finds platform/<machine>/ from the top of the tree; installed
# under include/bumvga/ it finds it beside itself, so that a program needs no
# folder of the machine's own on its include path.
set(BUM_MACHINE_INLINE_HEADER ${BUM_GENERATED_DIR}/bumvga/machine_inline.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/machine_inline.h.in ${BUM_MACHINE_INLINE_HEADER} @ONLY)
