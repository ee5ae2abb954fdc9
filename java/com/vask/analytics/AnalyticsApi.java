package com.vask.analytics;

import com.vask.desktop.Journal;

/** The analytics milestones reported from Java; on the desktop they are only recorded. */
public final class AnalyticsApi {
    private AnalyticsApi() {}

    public static void archievedLevel_Appsflyer(String level) {
        Journal.note("archievedLevel_Appsflyer(" + level + ")");
    }

    public static void archievedLevel_Firebase(String level) {
        Journal.note("archievedLevel_Firebase(" + level + ")");
    }

    public static void archievedLevel_Facebook(String level) {
        Journal.note("archievedLevel_Facebook(" + level + ")");
    }
}
