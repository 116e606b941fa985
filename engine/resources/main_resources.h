// The main resources: the resource manager of "Data/main.res" that holds the
// game's global sprites, fonts and cursors ("spt_black", "fnt_main", ...).
// The application shell makes it at start-up and deletes it at shutdown;
// everything else only looks names up through it.
#pragma once

class CEngResourceManager;

// Null before start-up has made it and after shutdown (not owned here).
extern CEngResourceManager* gResources;
