# Writes OUTPUT, README.md (INPUT) as the Debian package installs it: its links into the
# source tree (the picture in docs/, the sample boards in example/, LICENSE) lead to where the
# package puts them beside it (sample-bulletin.png, examples/, copyright).
file(READ "${INPUT}" text)
string(REPLACE "](docs/sample-bulletin.png)" "](sample-bulletin.png)" text "${text}")
string(REPLACE "](example/dos-board)" "](examples/dos-board)" text "${text}")
string(REPLACE "](example/modern-board)" "](examples/modern-board)" text "${text}")
string(REPLACE "](example)" "](examples)" text "${text}")
string(REPLACE "](LICENSE)" "](copyright)" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
