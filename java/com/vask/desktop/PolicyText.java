package com.vask.desktop;

import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The text form of a stand-in's policy: "key=value;key=value". Blank text is
 * every default. A key the stand-in does not know, a key without '=' or a
 * value of the wrong kind is refused with IllegalArgumentException, naming it.
 */
final class PolicyText {
    private final Map<String, String> values = new HashMap<>();

    PolicyText(String text, String... keys) {
        List<String> known = Arrays.asList(keys);
        if (text == null) return;
        for (String part : text.split(";")) {
            String entry = part.trim();
            if (entry.isEmpty()) continue;
            int eq = entry.indexOf('=');
            if (eq <= 0) throw new IllegalArgumentException("expected key=value, got \"" + entry + "\"");
            String key = entry.substring(0, eq).trim();
            if (!known.contains(key))
                throw new IllegalArgumentException("unknown key \"" + key + "\" (known: " + String.join(", ", known) + ")");
            values.put(key, entry.substring(eq + 1).trim());
        }
    }

    String text(String key, String fallback) {
        return values.getOrDefault(key, fallback);
    }

    /** One of the given words. */
    String choice(String key, String fallback, String... words) {
        String v = text(key, fallback);
        if (!Arrays.asList(words).contains(v))
            throw new IllegalArgumentException(key + "=" + v + ": expected one of " + String.join(", ", words));
        return v;
    }

    int number(String key, int fallback, int min, int max) {
        String v = values.get(key);
        if (v == null) return fallback;
        try {
            int n = Integer.parseInt(v);
            if (n >= min && n <= max) return n;
        } catch (NumberFormatException e) {
            // refused below
        }
        throw new IllegalArgumentException(key + "=" + v + ": expected a whole number from " + min + " to " + max);
    }

    /** A comma-separated list of the given names; "none" is the empty list, "all" every name. */
    Set<String> names(String key, String fallback, String... allowed) {
        String v = text(key, fallback);
        Set<String> out = new LinkedHashSet<>();
        if (v.equals("none")) return out;
        if (v.equals("all")) {
            out.addAll(Arrays.asList(allowed));
            return out;
        }
        for (String n : v.split(",")) {
            String name = n.trim();
            if (!Arrays.asList(allowed).contains(name))
                throw new IllegalArgumentException(key + ": unknown name \"" + name + "\" (known: " + String.join(", ", allowed) + ")");
            out.add(name);
        }
        return out;
    }
}
