package com.vask.desktop;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;

/**
 * The Java side's own threads: the UI thread, which runs posted work in
 * order, and a worker on which the store and the ad networks answer later.
 * Both are daemons, so they never keep the process alive.
 */
public final class JavaThreads {
    private static final ExecutorService ui = Executors.newSingleThreadExecutor(named("ui"));
    private static final ScheduledExecutorService worker =
            Executors.newSingleThreadScheduledExecutor(named("worker"));

    private JavaThreads() {}

    private static ThreadFactory named(String name) {
        return work -> {
            Thread t = new Thread(work, name);
            t.setDaemon(true);
            return t;
        };
    }

    public static void onUiThread(Runnable work) {
        ui.execute(guarded(work));
    }

    /** Runs work on the worker after delayMs milliseconds. */
    public static void later(long delayMs, Runnable work) {
        worker.schedule(guarded(work), Math.max(0, delayMs), TimeUnit.MILLISECONDS);
    }

    /**
     * Waits until the UI thread has run everything posted so far and the
     * worker everything already due (work delayed into the future is not
     * waited for). False when that took more than ten seconds.
     */
    public static boolean settle() {
        try {
            ui.submit(() -> {}).get(10, TimeUnit.SECONDS);
            worker.schedule(() -> {}, 0, TimeUnit.MILLISECONDS).get(10, TimeUnit.SECONDS);
            ui.submit(() -> {}).get(10, TimeUnit.SECONDS);
            return true;
        } catch (Exception e) {
            return false;
        }
    }

    /**
     * Ends both threads before the process does: work not yet started is
     * dropped, and what runs is waited for, at most two seconds each. After
     * it no thread of this side calls the native library. False when a
     * thread did not end in time.
     */
    public static boolean stop() {
        ui.shutdownNow();
        worker.shutdownNow();
        try {
            return ui.awaitTermination(2, TimeUnit.SECONDS) && worker.awaitTermination(2, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    // A failure (a native method the library lacks, say) is noted and
    // printed, and the thread lives on.
    private static Runnable guarded(Runnable work) {
        return () -> {
            try {
                work.run();
            } catch (Throwable t) {
                Journal.note("error " + t);
                System.err.println("java: " + Thread.currentThread().getName() + ": " + t);
            }
        };
    }
}
