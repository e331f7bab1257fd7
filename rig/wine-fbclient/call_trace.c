#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "call_trace.h"

static int trace_fd = -1;

void call_trace_open(void)
{
  const char *path = getenv("ORV_CLIENT_TRACE");
  if (path && *path && trace_fd < 0)
    trace_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

long long call_trace_now(void)
{
  struct timespec now;
  if (trace_fd < 0 || clock_gettime(CLOCK_MONOTONIC, &now) != 0)
    return 0;
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

void call_trace_record(const char *name, long long started)
{
  char line[128];
  int length;
  if (trace_fd < 0 || !started)
    return;
  /* One write a line: O_APPEND keeps lines whole. */
  length = snprintf(line, sizeof line, "%s %lld %lld\n", name, started, call_trace_now());
  if (length > 0 && length < (int)sizeof line && write(trace_fd, line, (size_t)length) < 0)
    trace_fd = -1;
}
