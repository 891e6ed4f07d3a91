#pragma once

// For start-up measurements and install checks only. When the environment
// variable TILLWISE_FIRST_PAINT_PROBE is set, the program prints one line to
// standard output as soon as its first window has been painted, saying what
// it found at start-up, and then quits the ordinary way:
//
//   tillwise-first-paint window=Welcome backdrop=yes store=yes tallyport=off
//
// Nothing else reads the variable; without it the probe is never created.
namespace FirstPaintProbe {
// Watches for the first paint if the variable is set.
void installIfAsked();
}
