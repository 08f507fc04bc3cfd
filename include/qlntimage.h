/* Declarations of QLNTimage, the image library: painting background images
   and fades. Exported by name with C linkage. */
#ifndef QLNTIMAGE_H
#define QLNTIMAGE_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

int GetQLNTimage_version(void);

#ifdef __cplusplus
}
#endif

#endif
