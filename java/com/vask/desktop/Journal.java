package com.vask.desktop;

import java.util.ArrayDeque;

/**
 * What the Java side was asked and what it did, one line each, prefixed with
 * the name of the thread it happened on ("ui", "worker", or the game's).
 * Tests and the host read it; it keeps the latest lines only, so a long run
 * does not grow it without end.
 */
public final class Journal {
    private static final int KEEP = 10000;
    private static final ArrayDeque<String> lines = new ArrayDeque<>();

    private Journal() {}

    public static void note(String what) {
        String line = Thread.currentThread().getName() + " " + what;
        synchronized (lines) {
            if (lines.size() == KEEP) lines.removeFirst();
            lines.addLast(line);
        }
    }

    /** Every line kept, each ended by a newline. */
    public static String text() {
        synchronized (lines) {
            StringBuilder out = new StringBuilder();
            for (String line : lines) out.append(line).append('\n');
            return out.toString();
        }
    }

    /** The text, then forgets it. */
    public static String take() {
        synchronized (lines) {
            String out = text();
            lines.clear();
            return out;
        }
    }

    public static void clear() {
        synchronized (lines) {
            lines.clear();
        }
    }
}
