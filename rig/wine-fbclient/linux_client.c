#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "linux_client.h"

struct linux_client fb;

static void *library;

static int resolve(void **slot, const char *name)
{
  *slot = dlsym(library, name);
  if (*slot)
    return 1;
  fprintf(stderr, "wine-fbclient: libfbclient.so.2 has no %s\n", name);
  return 0;
}

#define FB_RESOLVE(ret, name, params, args) ok = resolve((void **)&fb.name, #name) && ok;

int linux_client_open(void)
{
  int ok = 1;
  /* The rig's private engine root holds the 64-bit plugins: this 32-bit
   * client keeps to its own installation's. */
  unsetenv("FIREBIRD");
  unsetenv("FIREBIRD_LOCK");
  unsetenv("FIREBIRD_TMP");
  library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library)
  {
    fprintf(stderr, "wine-fbclient: cannot load libfbclient.so.2: %s\n", dlerror());
    return 0;
  }
  FB_FORWARDED(FB_RESOLVE)
  FB_FORWARDED_VOID(FB_RESOLVE)
  FB_NAMED(FB_RESOLVE)
  FB_PLAYED(FB_RESOLVE)
  FB_INTERNAL(FB_RESOLVE)
  /* Never closed: the client keeps threads and exit handlers of its own. */
  return ok;
}
