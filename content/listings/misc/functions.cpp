/*	This is a sample program made up of 3 functions.
	main() asks which one to run, and then calls it.	*/

#include <iostream.h>

// Each function prints a line to show that it has been called
void Function1()
{
	cout << "Function 1 has been accessed!" << endl;
}

void Function2()
{
	cout << "Function 2 has been accessed!" << endl;
}

void Function3()
{
	cout << "Function 3 has been accessed!" << endl;
}

void main()
{
	int choice;	// the number of the function to call
	cout << "Which function do you want to access? (1,2,3): ";
	cin >> choice;

	// Call the chosen function; any other number does nothing
	if (choice == 1)
		Function1();
	else if (choice == 2)
		Function2();
	else if (choice == 3)
		Function3();
}
