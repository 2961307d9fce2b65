# Installing the manual pages and packaging as a .deb (filled in by its own change).
