// The main resources: the resource manager of "Data/main.res" that holds the
// game's global sprites, fonts and cursors ("spt_black", "fnt_main", ...).
// The application shell makes them at start-up and deletes them at shutdown;
// everything else only looks names up through gResources, the one name they
// are reached by.
#pragma once

#include <memory>

class CEngResourceManager;

// Null before start-up has made them and after shutdown.
extern CEngResourceManager* gResources;

// Takes the main resources made at start-up and points gResources to them;
// null deletes the ones taken before and clears gResources.
void SetMainResources(std::unique_ptr<CEngResourceManager> made);
