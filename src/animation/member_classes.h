// Registers every member class of the engine libraries with the scene's member
// factory, so that scene files can make members of any class. Runs once per
// process, however often it is called.
#pragma once

void registerMemberClasses();
