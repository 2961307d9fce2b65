/* Preloaded into novlst (LD_PRELOAD) to turn fdatasync and fsync into no-ops, so the benchmark
 * can show what syncing every written file before its rename costs a run. Never used for
 * anything but that comparison: files written under it are not on the disk when it returns. */
int fdatasync(int fd) {
  (void)fd;
  return 0;
}

int fsync(int fd) {
  (void)fd;
  return 0;
}
