// The log-in: a row of the profile list used or viewed, the password
// checked, and the profile's settings, voices, bindings and play list put in
// force; and the start-up log-in window's end.
#pragma once

// The row's USE PROFILE (password window) or VIEW (profile window); the
// logged-in profile's own row shows its profile window.
void UseOrViewProfile(int n, bool view);
// The password window's OK.
void LogInToProfile();
// The start-up log-in gone without a log-in lets the welcome voice play.
void ReleaseWelcomeVoiceOnceLoginGone();
