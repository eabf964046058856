/*	This program implements the selection sort method: the whole array is searched for the highest
	element, which is then switched with the topmost element.  The top then moves down one place and
	this continues until the top reaches the bottom, leaving the array sorted from highest to lowest.	*/

#include <iostream.h>

// Global declarations, seen by every function in the program
char state='y';			// not used by selection sort
const int MAX_SIZE = 10;	// the largest data set the program can hold
int set_size = MAX_SIZE;	// a non-constant copy: the size the user chooses
int Data[MAX_SIZE];		// the data set itself

/*
	SetData asks the user for a value for each slot of the array,
	from slot 0 up to slot size - 1.
*/
void SetData(int size)
{
	for (int i = 0; i < size; i++)
	{
		cout << "Enter value for slot " << i << ": ";
		cin >> Data[i];
	}
}

/*
	DisplayDataSet prints the values of the array on one line,
	between two rules of dashes.
*/
void DisplayDataSet(int size)
{
	cout << endl;
	cout << "-----------------------------------------" << endl;

	for (int i = 0; i < size; i++)
		cout << Data[i] << " * ";

	cout << endl;
	cout << "-----------------------------------------" << endl;
}

/*
	swap exchanges two elements of the array.  The first value is kept
	in a temporary variable, so that it is not lost when it is overwritten.
*/
void swap(int first, int second)
{
	int temp = Data[first];

	Data[first] = Data[second];
	Data[second] = temp;
}

/*
	SelectionSort moves a "top" position down the array, one element at a time.
	The top starts at the first element (index 0).
*/
void SelectionSort(int data_size)
{
	for (int top = 0; top < data_size - 1; top++)
	{
		/*
			Search from the top to the end of the array for the highest
			element, remembering its index.  Start by assuming that the
			element at the top is the highest.
		*/
		int highest = top;

		for (int i = top + 1; i < data_size; i++)
		{
			if (Data[i] > Data[highest])
				highest = i;
		}

		/*
			Switch the highest element with the element at the top.
			Everything above the new top is now in its final place,
			so the next time round the loop the top moves down one step.
		*/
		swap(highest, top);
	}
}

void main()
{
	// Ask how many values to sort
	cout << "Choose Data Size" << endl;
	cin >> set_size;

	// The array has only MAX_SIZE slots, so keep the size between 1 and MAX_SIZE
	if (set_size > MAX_SIZE)
		set_size = MAX_SIZE;
	if (set_size < 1)
		set_size = 1;

	// Fill the array, show it, sort it and show it again
	SetData(set_size);
	DisplayDataSet(set_size);
	cout << endl;
	cout << "Sorting data set..." << endl;
	SelectionSort(set_size);
	DisplayDataSet(set_size);
}
