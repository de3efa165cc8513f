/* Preloaded into a program under soak: every SOAK_HEAP_EVERY seconds (default 60) it appends
 * one line "epoch in_use arena mmapped" (bytes, from mallinfo2) to the file SOAK_HEAP_LOG.
 * Built and used only by benchmarks/soak; nothing of it is linked into Tarvolo. */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void *logger(void *path)
{
    const char *every = getenv("SOAK_HEAP_EVERY");
    unsigned period = every ? (unsigned)atoi(every) : 60;
    if (period == 0)
        period = 60;
    for (;;) {
        struct mallinfo2 m = mallinfo2();
        FILE *f = fopen((const char *)path, "a");
        if (f) {
            fprintf(f, "%lld %zu %zu %zu\n", (long long)time(NULL), m.uordblks, m.arena, m.hblkhd);
            fclose(f);
        }
        sleep(period);
    }
    return NULL;
}

__attribute__((constructor)) static void start(void)
{
    const char *path = getenv("SOAK_HEAP_LOG");
    if (!path || !*path)
        return;
    /* Only the program itself: children it starts inherit the environment. */
    unsetenv("LD_PRELOAD");
    pthread_t t;
    pthread_attr_t a;
    pthread_attr_init(&a);
    pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
    pthread_create(&t, &a, logger, (void *)path);
    pthread_attr_destroy(&a);
}
