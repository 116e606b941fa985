// The pets file (served under its own name, with "r.res" and a picture for
// every other name): shown with every pet at each stored state, clicked,
// bought, scrolled and closed. The current state must stay one of the pet's
// states.
#include <string>

#include "dialogs/pets_dialog.h"
#include "tests/fuzz/fuzz_profile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ServeBlankPictureAndScript();
  fuzz::Serve(CPetsDialog::kFile, fuzz::Bytes(data, size));
  CProfile* profile = fuzz::Profile();
  if (!profile) return 0;
  profile->progress.resources.clear();

  CPetsDialog pets;
  pets.Init();
  for (int stored : {1, 4, 3, 2, 9}) {
    for (TPetDesc& pet : pets.Pets()) {
      profile->progress.resources[pet.name].amount = stored;
      if (!pet.buyResource.empty()) profile->progress.resources[pet.buyResource].amount = 100;
    }
    pets.Show();
    for (TPetDesc& pet : pets.Pets()) {
      pets.OnPetClicked(&pet);
      pets.SetClickedPet(&pet);
      pets.Buy();
      pets.FindPetUnderMouse(pet.Current() ? pets.x + pet.Current()->x : 0.0f, pets.y);
    }
    pets.ScrollLeft();
    pets.ScrollRight();
    for (int i = 0; i < 4; ++i) pets.Update(0.05f);
    pets.Render();
    for (TPetDesc& pet : pets.Pets())
      fuzz::Require(pet.states.empty() ? pet.current == 0 : pet.current < pet.states.size(),
                    "the current state stays one of the pet's");
    pets.Close(0);
  }
  pets.Release();
  fuzz::Require(!pets.HasPet(""), "released: no pets");
  return 0;
}
