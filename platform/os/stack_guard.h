/* The stack guard of what we build for Windows (stack_guard.c). */
#ifndef ORV_STACK_GUARD_H
#define ORV_STACK_GUARD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Chooses the guard's value. Once, before any guarded function of the image
   whose frame outlives the call: the program's start-up, the driver
   library's entry. */
void orv_stack_guard_setup(void);

#ifdef __cplusplus
}
#endif

#endif
