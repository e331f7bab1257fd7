/* Optional timing of the client calls, for scripts/bench.sh: when
   ORV_CLIENT_TRACE names a file, each call appends "NAME START END" to it
   (nanoseconds of CLOCK_MONOTONIC). Names and times only, never an argument. */
#ifndef ORV_RIG_CALL_TRACE_H
#define ORV_RIG_CALL_TRACE_H

/* Opens the file named by ORV_CLIENT_TRACE, if any. */
void call_trace_open(void);
/* The time to pass to call_trace_record; 0 when not tracing. */
long long call_trace_now(void);
void call_trace_record(const char *name, long long started);

#endif
