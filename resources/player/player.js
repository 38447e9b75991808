// The published player: to be written.
