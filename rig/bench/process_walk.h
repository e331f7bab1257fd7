/* The leftover clearing's walk as the benchmark's baselines do it: what the
   update program must do before its window on the NT family, and nothing
   else. */
#ifndef PROCESS_WALK_H
#define PROCESS_WALK_H

/* Loads PSAPI by its whole path in the system folder, lists the processes
   and reads every other one's executable path (its first module), as the
   program's clearing does, comparing its file name with `name` in any letter
   case of a-z. Ends nothing. Returns how many bear the name, or -1 with the
   reason on stderr (tagged with `program`) when there is no process list. */
int process_walk(const char *program, const char *name);

#endif
